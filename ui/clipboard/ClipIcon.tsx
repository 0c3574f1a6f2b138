import { Code, FileText, Image, Link, ShieldAlert } from "lucide-react";
import type { ClipItem } from "../bridge/records";
import { MASK } from "./clipFilters";
import { NearViewImage } from "./library/NearViewImage";

interface ClipIconProps {
  clip: ClipItem;
  /** Sizing classes of a colour clip's swatch. */
  swatchClass: string;
  /**
   * Shows an image clip's preview in place of its icon, once its row comes near the view: a list
   * of a hundred screenshots would otherwise decode them all as it opens.
   */
  thumbnail?: boolean;
}

/** The clip's kind at a glance; a sensitive clip shows a warning whatever its type. */
export function ClipIcon({ clip, swatchClass, thumbnail = false }: ClipIconProps) {
  if (clip.is_sensitive) {
    return (
      <span title="Conteúdo sensível detectado" className="shrink-0 text-rose-400">
        <ShieldAlert size={14} />
      </span>
    );
  }
  switch (clip.clip_type) {
    case "image":
      return thumbnail && clip.image_preview ? (
        <NearViewImage src={clip.image_preview} alt="Preview" className="h-7 w-7 shrink-0 rounded object-cover" />
      ) : (
        <Image size={14} className="shrink-0 text-cyan-400" />
      );
    case "color":
      return (
        <span
          title={`Cor: ${clip.content}`}
          className={`shrink-0 rounded border border-white/20 ${swatchClass}`}
          style={{ backgroundColor: clip.content }}
        />
      );
    case "link":
      return <Link size={14} className="shrink-0 text-sky-400" />;
    case "code":
      return <Code size={14} className="shrink-0 text-amber-400" />;
    default:
      return <FileText size={14} className="shrink-0 text-white/60" />;
  }
}

/** The content as a list shows it: masked when sensitive. */
export const shownContent = (clip: ClipItem) => (clip.is_sensitive ? MASK : clip.content);

/** Code and image paths read best in a monospaced face. */
export const contentFace = (clip: ClipItem) =>
  clip.clip_type === "code" || clip.clip_type === "image" ? "font-mono" : "";
