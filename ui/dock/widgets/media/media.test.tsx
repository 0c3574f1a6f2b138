import { fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { dockApi } from "../../../bridge/dockApi";
import { demoMediaTrack } from "../../../bridge/fixedRecords";
import type { MediaTrackInfo } from "../../../bridge/records";
import { advance, resetDockStore } from "../testing";
import { MediaPlayerWidget } from "./MediaPlayerWidget";

const track = (title: string, artist = "Artista", is_playing = true): MediaTrackInfo => ({
  title,
  artist,
  is_playing,
  progress_percent: 50,
});
const demo = demoMediaTrack();
const shownTitle = () => screen.getByTitle(/- /).title;

let getMediaTrack: ReturnType<typeof vi.fn>;
let sendMediaCommand: ReturnType<typeof vi.fn>;
beforeEach(() => {
  vi.useFakeTimers();
  resetDockStore();
  getMediaTrack = vi.spyOn(dockApi, "getMediaTrack").mockResolvedValue(track("")) as never;
  sendMediaCommand = vi.spyOn(dockApi, "sendMediaCommand").mockResolvedValue() as never;
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("MediaPlayerWidget", () => {
  it("shows the demonstration track until an answer with a title arrives", async () => {
    render(<MediaPlayerWidget />);
    expect(shownTitle()).toBe(`${demo.title} - ${demo.artist}`);
    await advance(0);
    expect(shownTitle()).toBe(`${demo.title} - ${demo.artist}`);
    getMediaTrack.mockResolvedValue(track("Nenhuma mídia ativa", "Spotify / YouTube", false));
    await advance(5000);
    expect(shownTitle()).toBe("Nenhuma mídia ativa - Spotify / YouTube");
    expect(screen.getByTitle("Reproduzir")).toBeInTheDocument();
    expect(document.querySelector(".bg-rose-400")).toHaveStyle({ width: "50%" });
  });

  it.each([
    ["Anterior", "prev"],
    ["Próxima", "next"],
  ])("%s sends %s and shows the new track at once, even without a title", async (button, command) => {
    const onBar = vi.fn();
    render(
      <div onClick={onBar}>
        <MediaPlayerWidget />
      </div>,
    );
    await advance(0);
    getMediaTrack.mockResolvedValue(track("", "Só artista"));
    fireEvent.click(screen.getByTitle(button));
    await advance(0);
    expect(sendMediaCommand).toHaveBeenCalledWith(command);
    expect(getMediaTrack).toHaveBeenCalledTimes(2);
    expect(shownTitle()).toBe(" - Só artista");
    expect(onBar).not.toHaveBeenCalled();
  });

  it("play/pause flips the state at once and reads nothing", async () => {
    render(<MediaPlayerWidget />);
    await advance(0);
    expect(document.querySelector(".animate-pulse")).not.toBeNull();
    fireEvent.click(screen.getByTitle("Pausar"));
    expect(screen.getByTitle("Reproduzir")).toBeInTheDocument();
    expect(document.querySelector(".animate-pulse")).toBeNull();
    expect(sendMediaCommand).toHaveBeenCalledWith("play_pause");
    await advance(0);
    expect(getMediaTrack).toHaveBeenCalledTimes(1);
  });

  it("logs a failed read and keeps the track", async () => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => {});
    getMediaTrack.mockRejectedValue("falhou");
    render(<MediaPlayerWidget />);
    await advance(0);
    expect(logged).toHaveBeenCalledWith("Erro ao ler mídia:", "falhou");
    expect(shownTitle()).toBe(`${demo.title} - ${demo.artist}`);
  });
});
