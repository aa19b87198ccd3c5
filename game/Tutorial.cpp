/*
 * Clears the UI manager's isResume flag and shows an overlay for a Tutorial2, or makes the listed
 * buttons non-interactable otherwise; T_2() sets the flag for either kind.
 */
#include "game/Tutorial.h"

#include "engine/ui/Button.h"
#include "game/Game_Manager.h"
#include "screens/UI_Manager.h"

void Tutorial::OnEnable() {
    if (tutorial == Selected_Tutorial::Tutorial2) {
        manager->ui->isResume = false;
        OutLine->setActive(true);
        Fade->setActive(true);
    } else {
        for (auto& b : btn)
            b->interactable = false;
    }
}

void Tutorial::T_2() {
    manager->ui->isResume = true;
    if (tutorial == Selected_Tutorial::Tutorial2) {
        OutLine->setActive(false);
        Fade->setActive(false);
    }
}
