import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { dockApi } from "../bridge/dockApi";
import { useDockStore } from "../bridge/dockStore";
import { UPDATE_PAGE_URL } from "../bridge/productSettings";
import type { UpdateCheckResult } from "../bridge/records";
import { SettingsPanel } from "./SettingsPanel";

// The tab runs inside the real panel and store; only the bridge's update operations are replaced.

const upToDate: UpdateCheckResult = {
  current_version: "0.4.1",
  latest_version: "0.4.1",
  has_update: false,
  release_notes: "Melhorias de estabilidade e desempenho.",
  page_url: UPDATE_PAGE_URL,
  auto_update_enabled: true,
};
const NOTES = "Correções:\n  - barra no topo\n\n    recuo mantido";
const withInstaller: UpdateCheckResult = {
  ...upToDate,
  latest_version: "0.5.0",
  has_update: true,
  release_notes: NOTES,
  download_url: `${UPDATE_PAGE_URL}quorin-dock-0.5.0-setup.exe`,
  asset_name: "quorin-dock-0.5.0-setup.exe",
  published_at: "2025-03-01T12:00:00Z",
};
const withoutInstaller: UpdateCheckResult = { ...withInstaller, download_url: null, asset_name: null, auto_update_enabled: false };

/** A promise whose outcome the test decides. */
function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => ((resolve = res), (reject = rej)));
  return { promise, resolve, reject };
}

const button = (name: string | RegExp) => screen.getByRole("button", { name });
const openTab = (label: string) => fireEvent.click(screen.getByRole("tab", { name: label }));

async function renderUpdatesTab(updateInfo: UpdateCheckResult | null = null) {
  useDockStore.setState({ updateInfo });
  render(<SettingsPanel isOpen isStandaloneWindow onClose={() => {}} />);
  await screen.findByText("Monitor / Tela do Dock");
  openTab("Atualizações");
}

beforeEach(() => {
  useDockStore.setState(useDockStore.getInitialState(), true);
  vi.spyOn(dockApi, "downloadUpdateSilent").mockResolvedValue("baixado");
  vi.spyOn(console, "log").mockImplementation(() => {});
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => vi.restoreAllMocks());

describe("what the tab shows", () => {
  it("without a result: the version the back end knows, no claim to be up to date, and the download page", async () => {
    vi.spyOn(dockApi, "getAppVersion").mockResolvedValue("0.4.1");
    await renderUpdatesTab();
    expect(await screen.findByText("v0.4.1")).toBeInTheDocument();
    expect(screen.queryByText("Atualizado")).toBeNull();
    expect(screen.queryByRole("button", { name: "Atualizar e Reiniciar Agora" })).toBeNull();
    expect(screen.queryByText("Baixar na página de downloads")).toBeNull();
    expect(screen.queryByText(/Novidades da versão/)).toBeNull();
    const page = screen.getByRole("link", { name: UPDATE_PAGE_URL });
    expect(page).toHaveAttribute("href", UPDATE_PAGE_URL);
    expect(page).toHaveAttribute("title", "Abrir página de downloads");
    expect(page).toHaveAttribute("target", "_blank");
    expect(page).toHaveAttribute("rel", "noreferrer");
  });

  it("up to date: the installed version and no notes box, even with notes in the result", async () => {
    await renderUpdatesTab(upToDate);
    expect(screen.getByText("v0.4.1")).toBeInTheDocument();
    expect(screen.getByText("Atualizado")).toHaveClass("text-emerald-400");
    expect(screen.queryByText(/Novidades da versão/)).toBeNull();
  });

  it("an update with a verified installer: the new version, the install button and the notes as written", async () => {
    await renderUpdatesTab(withInstaller);
    expect(screen.getByText("Nova versão disponível!")).toBeInTheDocument();
    expect(screen.getByText("v0.5.0")).toHaveClass("text-cyan-300");
    expect(screen.queryByText("Atualizado")).toBeNull();
    expect(button("Atualizar e Reiniciar Agora")).toBeEnabled();
    expect(screen.queryByText("Baixar na página de downloads")).toBeNull();
    const notes = screen.getByText("Novidades da versão v0.5.0:").nextElementSibling!;
    expect(notes.textContent).toBe(NOTES);
    expect(notes).toHaveClass("whitespace-pre-wrap", "max-h-40", "overflow-y-auto");
  });

  it.each([
    ["the result's page", "https://mirror.example/quorin-dock/", "https://mirror.example/quorin-dock/"],
    ["the built-in page when the result names none", "", UPDATE_PAGE_URL],
  ])("an update without an installer links to %s", async (_, pageUrl, expected) => {
    await renderUpdatesTab({ ...withoutInstaller, page_url: pageUrl });
    expect(screen.queryByRole("button", { name: "Atualizar e Reiniciar Agora" })).toBeNull();
    const link = screen.getByRole("link", { name: "Baixar na página de downloads" });
    expect(link).toHaveAttribute("href", expected);
    expect(link).toHaveAttribute("rel", "noreferrer");
    expect(screen.getByText("Novidades da versão v0.5.0:")).toBeInTheDocument();
  });
});

describe("the check button", () => {
  it("is busy while the check runs, clears an earlier error at once and shows the answer", async () => {
    const check = deferred<UpdateCheckResult>();
    vi.spyOn(dockApi, "checkForUpdates").mockRejectedValueOnce(new Error("offline")).mockReturnValueOnce(check.promise);
    await renderUpdatesTab();

    await act(async () => fireEvent.click(button("Buscar Atualizações")));
    expect(screen.getByRole("alert")).toHaveTextContent("Não foi possível verificar atualizações no momento.");

    fireEvent.click(button("Buscar Atualizações"));
    expect(screen.queryByRole("alert")).toBeNull();
    const busy = button("Verificando...");
    expect(busy).toBeDisabled();
    expect(busy.querySelector("svg")).toHaveClass("animate-spin");

    await act(async () => check.resolve(withInstaller));
    expect(button("Buscar Atualizações")).toBeEnabled();
    expect(screen.getByText("v0.5.0")).toBeInTheDocument();
    expect(dockApi.downloadUpdateSilent).toHaveBeenCalledWith(withInstaller.download_url);
  });

  it("claims nothing after a failed check, until a check answers", async () => {
    vi.spyOn(dockApi, "checkForUpdates").mockRejectedValueOnce(new Error("offline")).mockResolvedValueOnce(upToDate);
    await renderUpdatesTab(upToDate);
    await act(async () => fireEvent.click(button("Buscar Atualizações")));
    expect(screen.queryByText("Atualizado")).toBeNull();
    await act(async () => fireEvent.click(button("Buscar Atualizações")));
    expect(screen.getByText("Atualizado")).toBeInTheDocument();
  });

  it("says why a check failed, as the back end said it, and keeps the last result on screen", async () => {
    vi.spyOn(dockApi, "checkForUpdates").mockRejectedValue(new Error("Assinatura da atualização não confere. Atualização recusada."));
    await renderUpdatesTab(withInstaller);
    await act(async () => fireEvent.click(button("Buscar Atualizações")));
    expect(screen.getByRole("alert")).toHaveTextContent(
      /^Não foi possível verificar atualizações no momento\.\s+Assinatura da atualização não confere\. Atualização recusada\.$/,
    );
    expect(screen.getByText("v0.5.0")).toBeInTheDocument();
  });
});

describe("the install button", () => {
  it("installs the offered address and stays busy across tab switches while the program ends", async () => {
    const install = deferred<string>();
    vi.spyOn(dockApi, "installUpdate").mockReturnValue(install.promise);
    await renderUpdatesTab(withInstaller);

    fireEvent.click(button("Atualizar e Reiniciar Agora"));
    expect(dockApi.installUpdate).toHaveBeenCalledWith(withInstaller.download_url);
    openTab("Segurança");
    openTab("Atualizações");
    const busy = button("Baixando e Instalando...");
    expect(busy).toBeDisabled();
    expect(busy.querySelector("svg")).toHaveClass("animate-bounce");
    expect(button("Buscar Atualizações")).toBeDisabled();

    await act(async () => install.resolve("Instalador iniciado: C:\\Temp\\quorin-dock-update-setup.exe"));
    expect(button("Baixando e Instalando...")).toBeDisabled();
  });

  it.each([
    [
      "the command's plain error text",
      "Nenhuma atualização disponível para esta plataforma.",
      /^Falha ao baixar\/iniciar o instalador\.\s+Nenhuma atualização disponível para esta plataforma\.$/,
    ],
    ["an error object's message", new Error("sem rede"), /^Falha ao baixar\/iniciar o instalador\.\s+sem rede$/],
    ["an error object without a message", new Error(""), /^Falha ao baixar\/iniciar o instalador\.$/],
  ])("a failure with %s shows the general line and its reason, and frees the buttons", async (_, failure, shown) => {
    vi.spyOn(dockApi, "installUpdate").mockRejectedValue(failure);
    await renderUpdatesTab(withInstaller);
    await act(async () => fireEvent.click(button("Atualizar e Reiniciar Agora")));
    expect(within(screen.getByRole("tabpanel")).getByRole("alert")).toHaveTextContent(shown);
    expect(button("Atualizar e Reiniciar Agora")).toBeEnabled();
    expect(button("Buscar Atualizações")).toBeEnabled();
  });
});
