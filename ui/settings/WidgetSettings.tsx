import type { ReactNode } from "react";
import { useDockStore } from "../bridge/dockStore";
import { CODE_HOSTING_SITE_URL, DEFAULT_GITHUB_USERNAME } from "../bridge/productSettings";
import { pomodoroMinutesFrom } from "./pomodoroMinutes";
import type { WidgetFields } from "./useWidgetFields";

const CODE_HOSTING_HOST = new URL(CODE_HOSTING_SITE_URL).host;

const fieldClasses =
  "min-w-0 flex-1 rounded-lg border border-white/10 bg-black/30 px-3 py-2 text-sm text-white placeholder:text-white/50 focus:border-cyan-400/60 focus:outline-none";

function SettingBox(props: { title: string; shown: string; text: string; onSave: () => void; children: ReactNode }) {
  return (
    <div className="rounded-xl border border-white/10 bg-white/5 p-4">
      <div className="flex items-center justify-between gap-3">
        <p className="text-sm font-medium text-white">{props.title}</p>
        <span className="truncate font-mono text-xs text-cyan-300">{props.shown}</span>
      </div>
      <p className="mt-1 text-xs text-white/50">{props.text}</p>
      <form
        className="mt-3 flex items-center gap-2"
        // The field's range is a hint; the value is brought into it on saving.
        noValidate
        onSubmit={(event) => {
          event.preventDefault();
          props.onSave();
        }}
      >
        {props.children}
        <button type="submit" className="rounded-lg bg-cyan-600 px-4 py-2 text-sm font-medium text-white hover:bg-cyan-500">
          Salvar
        </button>
      </form>
    </div>
  );
}

export function WidgetSettings({ fields }: { fields: WidgetFields }) {
  const githubUsername = useDockStore((state) => state.githubUsername);
  const weatherCity = useDockStore((state) => state.weatherCity);
  const pomodoroMinutes = useDockStore((state) => state.pomodoroMinutes);
  const { setGithubUsername, setWeatherCity, setPomodoroMinutes } = useDockStore.getState();

  return (
    <section className="space-y-3">
      <h4 className="text-xs font-semibold uppercase text-white/60">Configurações dos Widgets</h4>
      <SettingBox
        title="GitHub Contribuições"
        shown={`${CODE_HOSTING_HOST}/${githubUsername}`}
        text="Informe o seu usuário para exibir seus commits e quadradinhos reais"
        onSave={() => setGithubUsername(fields.account.trim())}
      >
        <input
          type="text"
          aria-label="Usuário do GitHub"
          className={fieldClasses}
          placeholder={`ex: ${DEFAULT_GITHUB_USERNAME}`}
          value={fields.account}
          onChange={(event) => fields.setAccount(event.target.value)}
        />
      </SettingBox>
      <SettingBox
        title="Clima ao Vivo"
        shown={weatherCity}
        text="Cidade padrão para previsão do tempo e temperatura"
        onSave={() => setWeatherCity(fields.city.trim())}
      >
        <input
          type="text"
          aria-label="Cidade"
          className={fieldClasses}
          placeholder="ex: São Paulo, Rio de Janeiro"
          value={fields.city}
          onChange={(event) => fields.setCity(event.target.value)}
        />
      </SettingBox>
      <SettingBox
        title="Timer Pomodoro"
        shown={`${pomodoroMinutes} minutos`}
        text="Duração do ciclo de foco em minutos"
        onSave={() => setPomodoroMinutes(pomodoroMinutesFrom(fields.minutes))}
      >
        <input
          type="number"
          aria-label="Minutos do Pomodoro"
          min={5}
          max={90}
          className={fieldClasses}
          value={fields.minutes}
          onChange={(event) => fields.setMinutes(event.target.value)}
        />
        <span className="text-xs text-white/50">minutos</span>
      </SettingBox>
    </section>
  );
}
