import { defineConfig, type Plugin } from "vitest/config";
import react from "@vitejs/plugin-react";

// The page shell's one inline style carries the nonce placeholder that the server replaces, and
// is served exactly as written: the build's style minifier must not rewrite it.
function keepPageShellStyle(): Plugin[] {
  const marker = "<!-- page-shell-style -->";
  let style = "";
  return [
    {
      name: "page-shell-style:take",
      transformIndexHtml: {
        order: "pre",
        handler(html) {
          style = /<style nonce=[\s\S]*?<\/style>/.exec(html)?.[0] ?? "";
          return style ? html.replace(style, marker) : html;
        },
      },
    },
    {
      name: "page-shell-style:restore",
      transformIndexHtml: {
        order: "post",
        handler: (html) => html.replace(marker, style),
      },
    },
  ];
}

export default defineConfig({
  plugins: [react(), keepPageShellStyle()],
  build: {
    outDir: "dist",
    emptyOutDir: true,
    // The page policy allows scripts of the page's own origin only; no preload helper is needed
    // for the two small shell modules.
    modulePreload: false,
    rollupOptions: {
      // The shell's page-side modules are chunks of their own, loaded on first use.
      input: { index: "index.html", core: "shell/core.ts", event: "shell/event.ts" },
      preserveEntrySignatures: "strict",
    },
  },
  test: {
    environment: "jsdom",
    include: ["**/*.test.{ts,tsx}"],
    exclude: ["node_modules/**", "e2e/**"],
  },
});
