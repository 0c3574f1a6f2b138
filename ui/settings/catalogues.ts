// The fixed lists the settings panel offers.
import type { ShortcutConfig } from "../bridge/records";

export const THEMES = [
  {
    id: "glass",
    name: "Vidro Translúcido (Glassmorphism)",
    description: "Desfoque profundo e borda suave estilo Windows 11 Acrylic",
  },
  { id: "dark", name: "Escuro Fosco (OLED Dark)", description: "Preto puro com bordas sutis e alto contraste" },
  { id: "neon", name: "Cyber Neon", description: "Bordas luminosas com brilho vibrante e gradientes" },
] as const;

export const ICON_SIZE_PRESETS = [
  { label: "Mini", size: 24 },
  { label: "Pequeno", size: 36 },
  { label: "Médio", size: 48 },
  { label: "Grande", size: 56 },
] as const;

export const BAR_POSITIONS = [
  { position: "bottom", label: "Inferior (Padrão)" },
  { position: "top", label: "Superior" },
] as const;

export const WIDGET_CATALOGUE = [
  { name: "Mini Terminal", type: "terminal", description: "Tela retrô com fluxo de código quando ocupado" },
  { name: "Relógio & Calendário", type: "clock", description: "Horário e dia da semana vivo" },
  { name: "Monitor de Sistema", type: "system-stats", description: "Uso de CPU e Memória RAM" },
  { name: "Tocando Agora", type: "media-player", description: "Controle multimídia com capa" },
  { name: "Pomodoro", type: "pomodoro", description: "Timer para ciclos de foco" },
  { name: "Prateleira de Arquivos", type: "drop-zone", description: "Drop zone temporária" },
  { name: "Clima ao Vivo", type: "weather", description: "Previsão e temperatura atual" },
  { name: "GitHub Contribuições", type: "github", description: "Grade de commits e PRs ao vivo do seu perfil" },
  { name: "Área de Transferência", type: "clipboard", description: "Histórico recente e seguro de textos copiados" },
  {
    name: "Cotas de IA",
    type: "ai-quota",
    description: "Monitor de limites e resets de Claude, OpenAI, Cursor e Gemini",
  },
] as const;

export const SHORTCUT_ROWS: readonly { member: keyof ShortcutConfig; title: string; description: string }[] = [
  {
    member: "quick_paste",
    title: "Quick Paste Anywhere (Colagem Rápida & OCR)",
    description:
      "Abre o overlay estilo Spotlight para buscar clips, textos de imagens (OCR) e ;atalhos e colar direto no app ativo",
  },
  {
    member: "clipboard_library",
    title: "Biblioteca de Clipboard & OCR",
    description:
      "Abre a janela completa com pastas/coleções, timeline visual em cards, extrator OCR e editor de ;atalhos",
  },
  {
    member: "command_palette",
    title: "Command Palette (Spotlight)",
    description: "Busca rápida de aplicativos, janelas abertas, troca de ambientes e ações do sistema",
  },
  {
    member: "settings",
    title: "Ajustes do Quorin Dock",
    description: "Abre esta janela de configurações de qualquer lugar",
  },
  {
    member: "toggle_dock",
    title: "Exibir / Ocultar Barra do Dock",
    description: "Alterna a visibilidade da barra principal do Quorin Dock",
  },
];
