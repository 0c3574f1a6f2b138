/** The file name of a Windows or Unix path, with the first ".exe" taken out (case-sensitive). */
export function fileStem(path: string): string {
  const lastBackslashSegment = path.split("\\").pop() ?? "";
  const name = lastBackslashSegment.split("/").pop() ?? "";
  return name.replace(".exe", "");
}

/** The name an application picked as a file gets on the bar. */
export function appNameFromPath(path: string): string {
  return fileStem(path) || "App";
}
