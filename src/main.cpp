// The client's entry: the application object with its main dialog, run by the skin library.

#include <memory>

#include "app/tervane_app.h"
#include "main/main_dialog.h"
#include "skin/skin_app.h"

int main(int argc, char** argv) {
    CTervane app([] { return std::make_unique<CMainDialog>(); });
    return SkinUI::WinMain(argc, argv);
}
