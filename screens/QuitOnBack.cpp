/*
 * Polls the UI system every frame; without a UI system it never quits.
 */
#include "screens/QuitOnBack.h"

#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"

void QuitOnBack::Update() {
    auto* ui = world().subsystem<engine::UiSystem>();
    if (!ui || !ui->backUnhandled())
        return;
    log().info("Back at the main menu: quitting");
    world().quit();
}
