// A page of the shell whose dock has gone says so, across its top, and stays that way: the dock
// that opened it is not coming back to it, and nothing changed on the page is saved any more.
import { loadDockLink, type DockLink } from "./shellFunctions";

export const DOCK_LOST_NOTICE =
  "O Quorin Dock foi encerrado. Esta janela não está mais ligada a ele e nenhuma alteração feita aqui será salva. Feche-a e abra o Quorin Dock novamente.";

const NOTICE_ATTRIBUTE = "data-dock-lost";

/** Puts the notice on the page, once. */
export function showDockLostNotice(doc: Document = document): void {
  if (doc.querySelector(`[${NOTICE_ATTRIBUTE}]`)) return;
  const notice = doc.createElement("div");
  notice.setAttribute(NOTICE_ATTRIBUTE, "");
  notice.setAttribute("role", "alert");
  notice.className =
    "fixed inset-x-0 top-0 z-[2147483647] bg-red-700 px-4 py-3 text-center text-sm font-semibold text-white shadow-lg";
  notice.textContent = DOCK_LOST_NOTICE;
  doc.body.append(notice);
}

/** From now on the page shows the notice as soon as its dock is gone. */
export async function watchDockLost(loadLink: () => Promise<DockLink> = loadDockLink): Promise<void> {
  const link = await loadLink();
  link.onDockLost(() => showDockLostNotice());
  link.connectEvents();
}
