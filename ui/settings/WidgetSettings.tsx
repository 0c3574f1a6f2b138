import { cloneElement, useId, type ReactElement } from "react";
import { DEFAULT_WEATHER_CITY } from "../bridge/configFields";
import { useDockStore } from "../bridge/dockStore";
import { CODE_HOSTING_SITE_URL, DEFAULT_GITHUB_USERNAME } from "../bridge/productSettings";
import type { FieldMessage, WidgetFieldName, WidgetFields } from "./useWidgetFields";
import { accountOutcome, cityOutcome, minutesOutcome } from "./widgetFieldRules";

const CODE_HOSTING_HOST = new URL(CODE_HOSTING_SITE_URL).host;

const fieldClasses =
  "min-w-0 grow basis-24 rounded-lg border border-white/10 bg-black/30 px-3 py-2 text-sm text-white placeholder:text-white/50 focus:border-cyan-400/60 focus:outline-none aria-[invalid=true]:border-rose-400/70";

interface SettingBoxProps {
  title: string;
  shown: string;
  text: string;
  onSave: () => void;
  message: FieldMessage | undefined;
  /** The box's field; it is tied to the message said next to it. */
  field: ReactElement;
  after?: ReactElement;
}

function SettingBox({ title, shown, text, onSave, message, field, after }: SettingBoxProps) {
  const messageId = useId();
  return (
    <div className="rounded-xl border border-white/10 bg-white/5 p-4">
      <div className="flex items-center justify-between gap-3">
        <p className="text-sm font-medium text-white">{title}</p>
        <span className="truncate font-mono text-xs text-cyan-300">{shown}</span>
      </div>
      <p className="mt-1 text-xs text-white/50">{text}</p>
      <form
        className="mt-3 flex flex-wrap items-center gap-2"
        // The field's range is a hint; the page says itself what it keeps, in Portuguese.
        noValidate
        onSubmit={(event) => {
          event.preventDefault();
          onSave();
        }}
      >
        {cloneElement(field, {
          "aria-invalid": message?.refused ? true : undefined,
          "aria-describedby": message ? messageId : undefined,
        })}
        {after}
        <button type="submit" className="rounded-lg bg-cyan-600 px-4 py-2 text-sm font-medium text-white hover:bg-cyan-500">
          Salvar
        </button>
      </form>
      {message && (
        <p
          id={messageId}
          role={message.refused ? "alert" : "status"}
          className={`mt-2 text-xs ${message.refused ? "font-semibold text-rose-300" : "text-amber-200"}`}
        >
          {message.text}
        </p>
      )}
    </div>
  );
}

export function WidgetSettings({ fields }: { fields: WidgetFields }) {
  const githubUsername = useDockStore((state) => state.githubUsername);
  const weatherCity = useDockStore((state) => state.weatherCity);
  const pomodoroMinutes = useDockStore((state) => state.pomodoroMinutes);
  const { setGithubUsername, setWeatherCity, setPomodoroMinutes } = useDockStore.getState();
  const { texts, messages } = fields;
  const typed = (field: WidgetFieldName) => ({
    value: texts[field],
    onChange: (event: { target: { value: string } }) => fields.type(field, event.target.value),
  });
  const textField = (field: WidgetFieldName, label: string, placeholder: string) => (
    <input type="text" aria-label={label} className={fieldClasses} placeholder={placeholder} {...typed(field)} />
  );

  return (
    <section className="space-y-3">
      <h4 className="text-xs font-semibold uppercase text-white/60">Configurações dos Widgets</h4>
      <SettingBox
        title="GitHub Contribuições"
        shown={`${CODE_HOSTING_HOST}/${githubUsername}`}
        text="Informe o seu usuário para exibir seus commits e quadradinhos reais"
        onSave={() => fields.save("account", accountOutcome(texts.account, DEFAULT_GITHUB_USERNAME), setGithubUsername)}
        message={messages.account}
        field={textField("account", "Usuário do GitHub", `ex: ${DEFAULT_GITHUB_USERNAME}`)}
      />
      <SettingBox
        title="Clima ao Vivo"
        shown={weatherCity}
        text="Cidade padrão para previsão do tempo e temperatura"
        onSave={() => fields.save("city", cityOutcome(texts.city, DEFAULT_WEATHER_CITY), setWeatherCity)}
        message={messages.city}
        field={textField("city", "Cidade", "ex: São Paulo, Rio de Janeiro")}
      />
      <SettingBox
        title="Timer Pomodoro"
        shown={`${pomodoroMinutes} minutos`}
        text="Duração do ciclo de foco em minutos"
        onSave={() => fields.save("minutes", minutesOutcome(texts.minutes), setPomodoroMinutes)}
        message={messages.minutes}
        field={<input type="number" aria-label="Minutos do Pomodoro" min={5} max={90} className={fieldClasses} {...typed("minutes")} />}
        after={<span className="text-xs text-white/50">minutos</span>}
      />
    </section>
  );
}
