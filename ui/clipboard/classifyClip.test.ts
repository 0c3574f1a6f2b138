import { describe, expect, it } from "vitest";
import { classifyClip } from "./classifyClip";

const TWENTY = "A1b2C3d4E5f6G7h8I9j0";

describe("classifyClip", () => {
  it.each([
    // colours
    ["#abc", "color"],
    ["#AABBCC80", "color"],
    ["#a1b2c3", "color"],
    ["#abcd", "text"],
    ["rgb(1, 2, 3)", "color"],
    ["rgba(10,20,30,0.5)", "color"],
    ["RGB(1, 2, 3)", "code"],
    ["hsl(200, 50%, 40%)", "color"],
    // images
    ["/mnt/c/Users/ana/shot.PNG", "image"],
    ["/mnt/c/Users/ana/notes.txt", "code"],
    ["c:\\fotos\\praia.png", "image"],
    ["c:\\fotos\\lista.txt", "text"],
    ["D:\\fotos\\lista.txt", "code"],
    ["/home/ana/shot.png", "text"],
    // links
    ["https://example.com/a?b=1", "link"],
    ["https://example.com/a b", "text"],
    ["www.exemplo.com.br/caminho", "link"],
    ["exemplo.com", "link"],
    ["quorin.dev/docs", "link"],
    ["docs.exemplo.com", "text"],
    // code
    ["let me know", "code"],
    ["Olá (tudo bem)", "code"],
    ["brew install node", "text"],
    ["git status", "code"],
    ["gitk", "text"],
    [";welcome", "code"],
    ["a => b", "code"],
    ["impl Display", "code"],
    ["implement it", "text"],
    // the text is trimmed first
    ["  #abc \n", "color"],
    ["Bom dia, equipe", "text"],
  ])("%j is %s", (text, clip_type) => {
    expect(classifyClip(text).clip_type).toBe(clip_type);
  });

  it.each([
    [`ghp_${TWENTY}`, true],
    [`ghp_${TWENTY.slice(1)}`, false],
    [`sk-${TWENTY}`, true],
    [`sk-${TWENTY.slice(0, 10)}-${TWENTY.slice(10)}`, false],
    ["AKIAABCDEFGHIJKLMNOP", true],
    ["AKIAABCDEFGHIJKLMNO", false],
    ["AKIAabcdefghijklmnop", false],
    ["-----BEGIN RSA PRIVATE KEY-----\nMIIE...", true],
    ["-----BEGIN  PRIVATE KEY-----", true],
    ["-----BEGIN PRIVATE KEY-----", false],
    [`  ghp_${TWENTY}`, true],
    [`token: ghp_${TWENTY}`, false],
  ])("%j sensitive: %s", (text, sensitive) => {
    expect(classifyClip(text).is_sensitive).toBe(sensitive);
  });
});
