// The interface's own rule set for a filed text: its type, and whether it looks like a secret
// that list views should mask. The back end files copied text with rules of its own.

export type ClipType = "text" | "code" | "link" | "color" | "image";

export interface ClipClass {
  clip_type: ClipType;
  is_sensitive: boolean;
}

const SECRET_PREFIXES = [
  /^ghp_[A-Za-z0-9]{20}/, // classic personal access token of the code-hosting site
  /^sk-[A-Za-z0-9]{20}/, // AI provider's secret key
  /^AKIA[A-Z0-9]{16}/, // cloud provider's access key id
  /^-----BEGIN .* PRIVATE KEY-----/, // armour of a typed private key (RSA, EC, OPENSSH...)
];

const IMAGE_EXTENSION = /\.(png|jpe?g|webp|gif|bmp|svg)$/i;
const IMAGE_PATH_START = /^(\/mnt\/|[A-Za-z]:\\)/;

const COLOR = [
  /^#([0-9a-fA-F]{3}|[0-9a-fA-F]{6}|[0-9a-fA-F]{8})$/,
  /^rgba?\(\s*\d+\s*,\s*\d+\s*,\s*\d+.*\)$/,
  /^hsla?\(\s*\d+.*\)$/,
];

const LINK = [/^https?:\/\/\S+$/, /^www\.\S+$/, /^[A-Za-z0-9-]+\.(com|org|net|io|dev|br|app)(\/\S*)?$/];

const CODE = [
  /^(npm|yarn|pnpm|cargo|git|docker|kubectl|wsl|powershell|sudo|apt|cd|ls|cat|curl|gh) /,
  /[{};()=>]/,
  /\b(const|let|var|function|import|export|return|class|interface|fn|pub|struct|impl|async|await)\b/,
  /^\/mnt\/[a-z]\//,
  /^[A-Z]:\\/,
];

const any = (patterns: RegExp[], text: string) => patterns.some((pattern) => pattern.test(text));

function typeOf(text: string): ClipType {
  if (IMAGE_EXTENSION.test(text) && IMAGE_PATH_START.test(text)) return "image";
  if (any(COLOR, text)) return "color";
  if (any(LINK, text)) return "link";
  if (any(CODE, text)) return "code";
  return "text";
}

export function classifyClip(text: string): ClipClass {
  const trimmed = text.trim();
  return { clip_type: typeOf(trimmed), is_sensitive: any(SECRET_PREFIXES, trimmed) };
}
