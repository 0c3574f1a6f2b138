import type { ComponentType } from "react";
import type { DockWidget } from "../../bridge/records";

/** The view of each widget type; "pet" is the old name of the terminal. Other types draw nothing. */
const WIDGET_VIEWS: Readonly<Record<string, ComponentType>> = {};

export function DockWidgetView({ widget }: { widget: DockWidget }) {
  const View = Object.hasOwn(WIDGET_VIEWS, widget.widget_type) ? WIDGET_VIEWS[widget.widget_type] : undefined;
  return View ? <View /> : null;
}
