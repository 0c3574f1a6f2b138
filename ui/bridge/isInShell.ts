import { installShellContext } from "../shell/context";

// The browser front hands a page its window label and secret in the address; installing them
// first makes the shell's bridge object present before anything asks. Computed once, at load.
export const isInShell: boolean = typeof window !== "undefined" && installShellContext() !== undefined;
