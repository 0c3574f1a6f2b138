import { sendFirstCalls } from "../bridge/firstCalls";
import { resolveView } from "../bridge/resolveView";
import { loadInvoke } from "../bridge/shellFunctions";
import { paintLoadingPill } from "../dock/root/loadingPill";
import { afterNextPaint } from "./afterNextPaint";
import { loadWindowView } from "./windowViews";
import "./index.css";

// The page's entry is small, so the page paints early: the dock's page shows its loading pill
// before React has loaded, and lets it reach the screen before React and the view, whose scripts
// would otherwise run first and hold the frame back. React, the window's view and the shell's
// command module, which every view calls at once, then load side by side, and the view is drawn
// when all are in. The dock's first calls go out before any of it (bridge/firstCalls).
const view = resolveView();
let pillShown = Promise.resolve();
if (view === "main") {
  sendFirstCalls();
  paintLoadingPill(document.getElementById("root")!);
  pillShown = afterNextPaint();
}
pillShown
  .then(() => {
    void loadInvoke().catch(() => {});
    return Promise.all([import("./mountRootView"), loadWindowView(view)]);
  })
  .then(([{ mountRootView }, View]) => mountRootView(view, View))
  .catch((error) => console.error("Erro ao carregar a interface:", error));
