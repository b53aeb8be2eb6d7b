#pragma once
// CTervane: the application object. It lets one instance run, fixes the process paths, loads
// the skin and runs the main dialog with the HTTP library set up around it.

#include <functional>
#include <memory>

#include "skin/skin_app.h"
#include "skin/skin_dialog.h"

namespace platform {
class SingleInstance;
}

// The number registered for the activation message; the same in every translation unit.
UINT ActivationMessage();

class CTervane : public CSkinApp {
public:
    // The main dialog comes from the caller, so that this folder does not depend on the
    // main controller built on top of it.
    using MainDialogFactory = std::function<std::unique_ptr<CSkinDialog>()>;

    explicit CTervane(MainDialogFactory makeMainDialog);
    ~CTervane() override;

    bool InitInstance() override;
    int Run() override;

private:
    MainDialogFactory makeMainDialog_;
    std::unique_ptr<platform::SingleInstance> instance_;
};
