// What the shelf keeps of a dropped file: its name, size and media type, never its content or path.

export interface ShelfFile {
  name: string;
  size: number;
  type: string;
}

/** One entry per dropped file, in the drop's order; nothing for a drop without files. */
export function shelfFilesOf(files: ArrayLike<File> | null | undefined): ShelfFile[] {
  return Array.from(files ?? [], (file) => ({ name: file.name, size: file.size, type: file.type || "arquivo" }));
}

/** "512 B", "2.0 KB", "5.0 MB". */
export function sizeText(size: number): string {
  if (size < 1024) return `${size} B`;
  if (size < 1024 * 1024) return `${(size / 1024).toFixed(1)} KB`;
  return `${(size / (1024 * 1024)).toFixed(1)} MB`;
}
