import { describe, expect, it } from "vitest";
import { app } from "../testFixtures";
import { findRunningWindow, windowMatchesApp } from "./windowMatchesApp";

describe("windowMatchesApp", () => {
  it.each<[string, string, string, string, boolean]>([
    ["a terminal matches any shell window", "Terminal", "wt.exe", "Windows PowerShell", true],
    ["even one another program owns", "Terminal", "wt.exe", "Admin: powershell - Notepad", true],
    ["cmd in the path", "Prompt", "C:\\Windows\\cmd.exe", "bash in WSL", true],
    ["VS Code by its title", "Editor", "C:\\Code\\code.exe", "main.ts - Code", true],
    ["Visual Studio by name", "Visual Studio", "devenv.exe", "Visual Studio Code", true],
    ["Chrome by name", "Navegador", "browser.exe", "Google Chrome", true],
    ["Spotify", "Música", "C:\\Apps\\Spotify.exe", "Spotify Premium", true],
    ["any other program by its file stem", "Bloco", "C:\\Windows\\notepad.exe", "Sem título - Notepad", true],
    ["or by its name", "Bloco de Notas", "x.exe", "Bloco de Notas - arquivo.txt", true],
    ["a stem of two letters is not enough", "Ed", "C:\\ed.exe", "ed - edit", false],
    ["a well-known kind does not match other titles", "Terminal", "wt.exe", "Calculadora", false],
    ["unrelated titles", "VS Code", "code.exe", "Google Chrome", false],
  ])("%s", (_case, name, path, title, expected) => {
    expect(windowMatchesApp(title, { name, exec_path: path })).toBe(expected);
  });

  it("finds the first matching window in list order", () => {
    const windows = [
      { id: 1, title: "Calculadora", process_name: "calc.exe", is_minimized: false },
      { id: 2, title: "a.ts - Visual Studio Code", process_name: "code.exe", is_minimized: false },
      { id: 3, title: "b.ts - Visual Studio Code", process_name: "code.exe", is_minimized: false },
    ];
    expect(findRunningWindow(windows, app("code", "VS Code", "code.exe"))?.id).toBe(2);
  });
});
