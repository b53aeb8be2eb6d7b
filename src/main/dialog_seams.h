#pragma once
// The dialogs and lists that the main window shows but other parts of the client own: the
// account dialogs, the small dialogs, the module download, the version check, the bridge
// selector and the node lists. The main window asks for them through this one interface.

#include <cstdint>
#include <optional>
#include <string>

#include "main/session_values.h"
#include "skin/skin_types.h"
#include "webapi/profile_upgrade.h"

class ControllerDialogs {
public:
    virtual ~ControllerDialogs() = default;
    // The login dialog; true when a login succeeded.
    virtual bool ShowLogin(HWND owner) = 0;
    virtual void ShowResendActivation(HWND owner, const std::wstring& account) = 0;
    virtual void ShowChangePassword(HWND owner) = 0;
    virtual void ShowAbout(HWND owner) = 0;
    // The close question: IDYES exits, IDNO minimises to the tray, anything else stays.
    virtual int ShowCloseQuestion(HWND owner) = 0;
    virtual void ShowProxyHelp(HWND owner) = 0;
    // The bridge selector for the node; the chosen bridge when it was accepted with one.
    virtual std::optional<NodeRecord> ChooseBridge(HWND owner, const NodeRecord& node,
                                                   const CatalogueSnapshot& catalogue) = 0;
    // The module download for a status code (1000, 1001, 1002, 1004); true when it ended
    // with result 1.
    virtual bool DownloadModule(HWND owner, int32_t code) = 0;
    // The tools archive, unpacked into the module folder; true when it ended with result 1.
    virtual bool DownloadTools(HWND owner) = 0;
    // The version check's offer of an upgrade (UI thread, may be modal).
    virtual void OfferUpgrade(HWND owner, const UpgradeAnswer& upgrade) = 0;
};

// The group and node lists of the main window. Choosing a group fills the node list by the
// lists' own doing; the window only shows each catalogue and its measurements.
class NodeLists {
public:
    virtual ~NodeLists() = default;
    // Fills both lists from the snapshot (on the server-list worker).
    virtual void Fill(const CatalogueSnapshot& catalogue) = 0;
    // A measured node's row.
    virtual void UpdateRow(const NodeRecord& node) = 0;
    // The node checked in the node list, if any.
    virtual std::optional<NodeRecord> CheckedNode() const = 0;
    // The node of a row the list reported as activated (the notification's row).
    virtual std::optional<NodeRecord> NodeOfRow(LPARAM row) const = 0;
};
