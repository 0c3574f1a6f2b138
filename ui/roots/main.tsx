import { sendFirstCalls } from "../bridge/firstCalls";
import { resolveView } from "../bridge/resolveView";
import { loadInvoke } from "../bridge/shellFunctions";
import { paintLoadingPill } from "../dock/root/loadingPill";
import { afterNextPaint } from "./afterNextPaint";
import { loadWindowView } from "./windowViews";
import "./index.css";

// The dock's page shows its loading pill from its own markup (index.html), before any script has
// loaded. The entry lets the pill reach the screen before anything else runs: the shell's command
// module and the dock's first calls (bridge/firstCalls), React and the view would otherwise come
// in first and hold the frame back. Then the first calls go out and React, the window's view and
// the command module, which every view calls at once, load side by side; the answers come in
// while they load, and the view is drawn when all are in.
const view = resolveView();
let pillShown = Promise.resolve();
if (view === "main") {
  // Drawn here only where the markup's script did not run; often painted already by the time the
  // entry runs, and then there is no frame to wait for.
  const root = document.getElementById("root")!;
  if (!root.firstChild) paintLoadingPill(root);
  if (!performance.getEntriesByName("first-contentful-paint").length) pillShown = afterNextPaint();
}
pillShown
  .then(() => {
    if (view === "main") sendFirstCalls();
    void loadInvoke().catch(() => {});
    return Promise.all([import("./mountRootView"), loadWindowView(view)]);
  })
  .then(([{ mountRootView }, View]) => mountRootView(view, View))
  .catch((error) => console.error("Erro ao carregar a interface:", error));
