#include "screens/UI_Manager.h"

#include "engine/ui/Button.h"

void UI_Manager::buttonsInteractible(bool _x) {
    for (auto& button : DownBTNs)
        button->interactable = _x;
}
