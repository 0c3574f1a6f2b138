// Which copied texts look like secrets, and which kind of clip each text makes.

#include "clipboard/clip_classifier.h"

#include <gtest/gtest.h>

namespace qd::clipboard {
namespace {

TEST(ClipClassifier, SecretsAreRecognisedByTheirPublishedPrefixes) {
  const struct {
    const char* text;
    bool secret;
  } cases[] = {
      {"ghp_16C7e42F292c6912E7710c838347Ae178B4a", true},
      {"sk-", true},
      {"sk-proj-abc", true},
      {"AKIAIOSFODNN7EXAMPLE", true},
      {"-----BEGIN RSA PRIVATE KEY-----\nMIIE...", true},
      {"note: -----BEGIN OPENSSH PRIVATE KEY-----", true},
      {"Ghp_abc", false},  // case-sensitive
      {"SK-abc", false},
      {"akiaIOSFODNN7", false},
      {"my sk-abc", false},  // a prefix must begin the text
      {"-----BEGIN PUBLIC KEY-----", false},
      {"private key-----", false},
  };
  for (const auto& c : cases) EXPECT_EQ(looks_like_secret(c.text), c.secret) << c.text;
}

TEST(ClipClassifier, TheFirstMatchingRuleGivesTheType) {
  const struct {
    const char* text;
    const char* type;
  } cases[] = {
      {"C:\\Users\\ana\\shot.PNG", "image"},
      {"/mnt/c/Users/ana/a.jpeg", "image"},
      {"/Users/ana/a.webp", "image"},
      {"/var/tmp/a.GIF", "image"},
      {"/home/ana/shot.png", "text"},  // no accepted path start
      {"C:\\Users\\ana\\notes.txt", "text"},
      {"#06B6D4", "color"},
      {"#fff", "color"},
      {"#FFAA0080", "color"},
      {"#ffff", "text"},
      {"#GGGGGG", "text"},
      {"#06B6D4 ", "text"},  // nothing may follow the digits; the capture trims first
      {"https://example.org", "link"},
      {"http://x", "link"},
      {"www.example.org", "link"},
      {"HTTPS://example.org", "text"},
      {"https://x.org/a.png", "link"},
      {"git status", "code"},
      {"gh pr list", "code"},
      {"a => b", "code"},
      {"export function f() {}", "code"},
      {"const x = 1", "code"},
      {"import os", "code"},
      {"Git status", "text"},
      {"myfunction(x)", "text"},
      {"gitk", "text"},
      {"git", "text"},
      {"hello world", "text"},
  };
  for (const auto& c : cases) EXPECT_EQ(classify_clip_text(c.text), c.type) << c.text;
}

}  // namespace
}  // namespace qd::clipboard
