#pragma once
// Qt's own texts (file dialogs, standard buttons, context menus of
// the edit boxes) in Italian: Qt's translation of its base module, from where the
// Qt installation keeps its translations.

namespace ui {

// Installs the translation once per application; false when no Italian
// translation is installed (the texts then stay Qt's own).
bool installItalianTranslation();

} // namespace ui
