/** @type {import('tailwindcss').Config} */
export default {
  content: ["./index.html", "./{roots,bridge,shell,dock,clipboard,settings}/**/*.{ts,tsx}"],
  theme: { extend: {} },
  plugins: [],
};
