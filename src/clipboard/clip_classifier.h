#pragma once
// How the back end judges a copied text: whether it looks like a secret, and which kind of clip
// it makes. Both work on the trimmed text; every test but the image extension is case-sensitive.

#include <string_view>

namespace qd::clipboard {

// True when the text begins like a GitHub personal access token ("ghp_"), an OpenAI secret key
// ("sk-") or an AWS access key id ("AKIA"), or holds the header end of a PEM private key
// ("PRIVATE KEY-----"). The prefix alone suffices.
bool looks_like_secret(std::string_view text);

// "image" (a picture file path), "color" (#RGB, #RRGGBB, #RRGGBBAA), "link", "code" or "text":
// the first that holds.
std::string_view classify_clip_text(std::string_view text);

}  // namespace qd::clipboard
