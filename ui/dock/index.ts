// The dock window's view; the bar's widgets are in ./widgets.
export { DockWindowApp } from "./root/DockWindowApp";
export { loadDockWindowAhead } from "./root/loadAhead";
