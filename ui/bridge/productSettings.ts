// Product settings shared with the back end; their values come from settings/product.json (or the
// build's QD_* overrides) when the interface is built.

interface ProductSettings {
  /** The update folder's page, an https address ending in "/". */
  UPDATE_PAGE_URL: string;
  /** The code-hosting account shown when the configuration names none. */
  DEFAULT_GITHUB_USERNAME: string;
  /** Host of the public contribution-calendar service. */
  CONTRIBUTIONS_HOST: string;
  /** The code-hosting site, for profile addresses. */
  CODE_HOSTING_SITE_URL: string;
  /** The project's source repository. */
  PROJECT_REPOSITORY_URL: string;
}

declare const __QUORIN_PRODUCT_SETTINGS__: ProductSettings;

export const {
  UPDATE_PAGE_URL,
  DEFAULT_GITHUB_USERNAME,
  CONTRIBUTIONS_HOST,
  CODE_HOSTING_SITE_URL,
  PROJECT_REPOSITORY_URL,
} = __QUORIN_PRODUCT_SETTINGS__;
