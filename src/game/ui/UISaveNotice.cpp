#include "game/ui/UISaveNotice.h"

#include "engine/prefs/Prefs.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/ResourceStore.h"
#include "engine/time/Time.h"
#include "game/ui/UIManager.h"

namespace game {

LANEFALL_COMPONENT(UISaveNotice, r.Field("notice", &UISaveNotice::notice));

void UISaveNotice::OnFrame() {
  // The save hands out each kind of failure once; a second kind shows the notice again.
  if (!engine::Prefs::Get().TakeNewProblems().empty()) waiting = true;
  const UIManager* ui = UIManager::Instance();
  if (waiting && ui && ui->StartUpDone()) {
    waiting = false;
    Show();
  }
  if (shown && shown->activeSelf()) {
    hideIn -= engine::Time::unscaledDeltaTime();
    if (hideIn <= 0.0f) Hide();
  }
}

void UISaveNotice::Show() {
  const UIManager* ui = UIManager::Instance();
  if (!shown && ui && ui->canvas) {
    shown = engine::ResourceStore::Get().Instantiate(notice, ui->canvas.get());
  }
  if (!shown) return;
  shown->SetActive(true);
  shown->SetAsLastSibling();  // over every screen, the fade and the blocker included
  hideIn = kShownSeconds;
}

void UISaveNotice::Hide() {
  if (shown) shown->SetActive(false);
}

}  // namespace game
