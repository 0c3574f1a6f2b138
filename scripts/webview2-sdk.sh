#!/usr/bin/env bash
# The WebView2 SDK of the Windows build: the Microsoft.Web.WebView2 NuGet package pinned in
# cmake/webview2/webview2-sdk.csproj, restored with the .NET SDK (`dotnet restore`) into the
# machine's cache ${QD_DEPS_CACHE:-/var/cache/quorin-dock}/webview2-<version>, and linked as
# build/webview2-sdk. The build uses its build/native/include/WebView2.h and
# runtimes/win-x64/native/WebView2Loader.dll from there; nothing of it enters the repository.
# A second run on the same machine restores nothing.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
project="$root/cmake/webview2/webview2-sdk.csproj"
cache_root="${QD_DEPS_CACHE:-/var/cache/quorin-dock}"
link="$root/build/webview2-sdk"

version="$(sed -n 's/.*Include="Microsoft.Web.WebView2" Version="\([^"]*\)".*/\1/p' "$project")"
[ -n "$version" ] || { echo "webview2-sdk: no version in $project" >&2; exit 1; }
prefix="$cache_root/webview2-$version"
package="$prefix/packages/microsoft.web.webview2/$version"

publish() {
  mkdir -p "$(dirname "$link")"
  if [ -e "$link" ] && [ ! -L "$link" ]; then rm -rf "$link"; fi
  ln -sfn "$package" "$link.new"
  mv -T "$link.new" "$link"
}

if [ -f "$package/build/native/include/WebView2.h" ]; then
  publish
  exit 0
fi
command -v dotnet >/dev/null 2>&1 ||
  { echo "webview2-sdk: the .NET SDK (dotnet) is needed to restore the WebView2 SDK" >&2; exit 1; }

mkdir -p "$cache_root"
exec 9>"$cache_root/.webview2-sdk.lock"
flock 9
if [ ! -f "$package/build/native/include/WebView2.h" ]; then
  # Restored in a scratch folder (the restore writes obj/ beside the project) and renamed into
  # place, so an interrupted run leaves no half package behind.
  scratch="$(mktemp -d "$cache_root/.webview2-restore.XXXXXX")"
  trap 'rm -rf "$scratch"' EXIT
  cp "$project" "$scratch/"
  echo "webview2-sdk: restoring Microsoft.Web.WebView2 $version"
  DOTNET_CLI_TELEMETRY_OPTOUT=1 DOTNET_NOLOGO=1 DOTNET_SKIP_FIRST_TIME_EXPERIENCE=1 \
    dotnet restore "$scratch/webview2-sdk.csproj" --packages "$scratch/packages" </dev/null
  [ -f "$scratch/packages/microsoft.web.webview2/$version/build/native/include/WebView2.h" ] ||
    { echo "webview2-sdk: the restored package has no WebView2.h" >&2; exit 1; }
  rm -rf "$prefix"
  mkdir -p "$prefix"
  mv "$scratch/packages" "$prefix/packages"
fi
publish
