// The client's entry: the application object with its main dialog, run by the skin library.

#include <memory>

#include "app/tervane_app.h"
#include "main/main_dialog.h"
#include "nodes/views/node_view_registration.h"
#include "skin/skin_app.h"
#include "views/view_registration.h"

int main(int argc, char** argv) {
    RegisterCustomViews();
    RegisterNodeListViews();
    CTervane app([] { return std::make_unique<CMainDialog>(); });
    return SkinUI::WinMain(argc, argv);
}
