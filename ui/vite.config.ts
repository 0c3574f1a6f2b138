import { readFileSync } from "node:fs";
import { defineConfig, type Plugin } from "vitest/config";
import react from "@vitejs/plugin-react";

// The product settings the interface shares with the back end: settings/product.json, each value
// overridable by the environment variable QD_<NAME> (the CMake build passes its QD_* cache
// variables that way), so both halves always carry the same values.
const PRODUCT_SETTINGS_USED = [
  "UPDATE_PAGE_URL",
  "DEFAULT_GITHUB_USERNAME",
  "CONTRIBUTIONS_HOST",
  "CODE_HOSTING_SITE_URL",
  "PROJECT_REPOSITORY_URL",
] as const;

function productSettings(): Record<string, string> {
  const file = JSON.parse(readFileSync(new URL("../settings/product.json", import.meta.url), "utf8"));
  return Object.fromEntries(
    PRODUCT_SETTINGS_USED.map((name) => {
      const value = process.env[`QD_${name}`] ?? file[name];
      if (typeof value !== "string") throw new Error(`product setting ${name} is missing`);
      return [name, value];
    }),
  );
}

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
  define: { __QUORIN_PRODUCT_SETTINGS__: JSON.stringify(productSettings()) },
  build: {
    outDir: "dist",
    emptyOutDir: true,
    // Each window's view is a chunk loaded on demand; the preload helper fetches the chunks a view
    // imports together with it rather than one after another. The page policy allows scripts of
    // the page's own origin, which every chunk is; the browsers the pages run in need no polyfill.
    modulePreload: { polyfill: false },
    rollupOptions: {
      // The shell's page-side modules are chunks of their own, loaded on first use.
      input: { index: "index.html", core: "shell/core.ts", event: "shell/event.ts" },
      preserveEntrySignatures: "strict",
      output: {
        // The page's entry and everything it imports before React are one chunk: the page shell
        // names one script, which paints the dock's loading pill as soon as it has run.
        codeSplitting: { groups: [{ name: "index", test: /roots[\\/]main\.tsx$/ }] },
      },
    },
  },
  test: {
    environment: "jsdom",
    setupFiles: ["vitest.setup.ts"],
    include: ["**/*.test.{ts,tsx}"],
    exclude: ["node_modules/**", "e2e/**"],
  },
});
