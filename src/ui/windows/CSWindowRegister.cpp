#include "ui/CSWindowRegister.h"

#include "ui/UIManager.h"
#include "ui/windows/AdCardWindow.h"
#include "ui/windows/MainWindow.h"

// The other screens register here as they are built; until then opening them only logs.
void CSWindowRegister::Register() {
    UIManager* manager = UIManager::Singleton();
    manager->ReqisterWindowType<MainWindow>();
    manager->ReqisterWindowType<AdCardWindow>();
}
