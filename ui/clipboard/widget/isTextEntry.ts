/** Whether keys pressed in this element are typing (a text field takes its own keys). */
export const isTextEntry = (element: Element | null) =>
  element instanceof HTMLInputElement ||
  element instanceof HTMLTextAreaElement ||
  (element instanceof HTMLElement && element.isContentEditable);
