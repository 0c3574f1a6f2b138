/** The window event that says the page's event stream ended, so back-end events were missed. */
export { EVENTS_MISSED } from "../shell/context";
