/** The text of a failure: the shell rejects with the command's error text, other code with errors. */
export function errorText(error: unknown): string {
  if (typeof error === "string") return error;
  if (error instanceof Error) return error.message;
  return error == null ? "" : String(error);
}
