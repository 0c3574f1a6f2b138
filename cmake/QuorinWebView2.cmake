# The WebView2 SDK of the Windows build: the NuGet package that scripts/webview2-sdk.sh restores
# (the bootstrap runs it) and links as build/webview2-sdk. Its WebView2.h is compiled as a system
# header; its WebView2Loader.dll is loaded at run time and shipped beside the executable.
set(QD_WEBVIEW2_SDK "${PROJECT_SOURCE_DIR}/build/webview2-sdk" CACHE PATH
    "The restored Microsoft.Web.WebView2 package")
set(QD_WEBVIEW2_INCLUDE_DIR "${QD_WEBVIEW2_SDK}/build/native/include")
set(QD_WEBVIEW2_LOADER_DLL "${QD_WEBVIEW2_SDK}/runtimes/win-x64/native/WebView2Loader.dll")
if(NOT EXISTS "${QD_WEBVIEW2_INCLUDE_DIR}/WebView2.h" OR NOT EXISTS "${QD_WEBVIEW2_LOADER_DLL}")
  message(FATAL_ERROR "The WebView2 SDK is missing at ${QD_WEBVIEW2_SDK}: run scripts/bootstrap.sh "
                      "(or scripts/webview2-sdk.sh) first.")
endif()

# Copies WebView2Loader.dll next to the target's executable after each build (callable from any
# folder: the path comes from the cache).
function(qd_ship_webview2_loader target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different
            "${QD_WEBVIEW2_SDK}/runtimes/win-x64/native/WebView2Loader.dll" "$<TARGET_FILE_DIR:${target}>"
    VERBATIM)
endfunction()
