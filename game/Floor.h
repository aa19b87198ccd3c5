#pragma once

#include "engine/core/Component.h"

// Marks the floor object. Planks recognise the floor by its tag, not by this component.
class Floor final : public engine::Component {
public:
    using Component::Component;
};
