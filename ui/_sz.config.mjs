import react from "@vitejs/plugin-react";
import base from "./vite.config.ts";
export default { root: ".", define: base.define, plugins:[react()], build:{ outDir: "/tmp/sz/dist", emptyOutDir: true, modulePreload:false, rollupOptions:{ input: "roots/_sz.tsx" } } };
