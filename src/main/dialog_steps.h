/*
 * Declares the two step adapters. DialogStartupSteps carries the window handle, the views and a
 * callback that starts the server-list worker. DialogServerListSteps carries the skin dialog, the
 * views and the node lists. Neither owns what it refers to, so neither may outlive the CMainDialog
 * that builds it inside a worker.
 */
#pragma once
// The start-up and server-list workers' steps as the main window carries them out.

#include <functional>

#include "main/dialog_seams.h"
#include "main/main_window_views.h"
#include "main/server_list_worker.h"
#include "main/startup_sequence.h"

class DialogStartupSteps : public StartupSteps {
public:
    // startServerList is stored here and run only when the startup sequence calls
    // StartServerListWorker.
    DialogStartupSteps(HWND window, MainWindowViews& views, std::function<void()> startServerList)
        : window_(window), views_(views), startServerList_(std::move(startServerList)) {}

    void EndStaleClientProcesses() override;
    std::wstring DefaultGateway() override;
    int32_t DefaultRouteInterface() override;
    void SetStatus(const wchar_t* key) override;
    bool UpdateWebServers(bool useStored) override;
    bool ProbeWebServers(UpgradeAnswer* upgrade) override;
    int64_t Now() override;
    int64_t PromptVersionTime() override;
    void SetPromptVersionTime(int64_t seconds) override;
    void ReportConfigFailed() override;
    void ReportVersionCheck(const UpgradeAnswer& upgrade) override;
    void ReportLoginState(bool loggedIn) override;
    void StartServerListWorker() override;

private:
    HWND window_;
    MainWindowViews& views_;
    std::function<void()> startServerList_;
};

class DialogServerListSteps : public ServerListSteps {
public:
    DialogServerListSteps(CSkinDialog& dialog, MainWindowViews& views, NodeLists& lists)
        : dialog_(dialog), views_(views), lists_(lists) {}

    uint32_t TickCount() override;
    void SetStatus(const wchar_t* key) override;
    void WaitForEarlierProbes() override;
    void ShowCatalogue(const CatalogueSnapshot& catalogue) override;
    void MeasureCatalogue(const CatalogueSnapshot& catalogue) override;

private:
    // References into the dialog that creates this object inside its server-list worker.
    CSkinDialog& dialog_;
    MainWindowViews& views_;
    NodeLists& lists_;
};
