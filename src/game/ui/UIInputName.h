// UIInputName: the name entry, shown once at the end of a new player's first start-up instead
// of the menu.
//
// Accept takes the field's text exactly as typed (spaces included); an empty field keeps the
// screen open and changes nothing. A name is saved, written on the player's own base and leads
// to the menu; later start-ups go straight to the menu. The field's character limit comes
// from the template.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"

namespace game {

class UIInputName : public engine::Component {
 public:
  engine::Ref<engine::ui::Button> accept;
  engine::Ref<engine::ui::InputField> inputField;

  void Accept();

  void OnFirstFrame() override;
};

}  // namespace game
