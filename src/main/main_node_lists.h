#pragma once
// The main window's group list (200001) and node list (200002) behind the controller's
// NodeLists: the catalogue shown after each load, rows updated as nodes are measured, and the
// node a row or the list's check stands for, looked up by address in the current catalogue.

#include "main/dialog_seams.h"
#include "skin/skin_dialog.h"

class MainNodeLists : public NodeLists {
public:
    MainNodeLists(CSkinDialog& dialog, const SessionValues& session)
        : dialog_(dialog), session_(session) {}

    void Fill(const CatalogueSnapshot& catalogue) override;
    void UpdateRow(const NodeRecord& node) override;
    std::optional<NodeRecord> CheckedNode() const override;
    std::optional<NodeRecord> NodeOfRow(LPARAM row) const override;

private:
    CSkinDialog& dialog_;
    const SessionValues& session_;
};
