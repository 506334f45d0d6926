/*
 * Turns the Documents folder from the app state's locations into a file URL for QML.
 */
#include "UserFolders.h"

#include "QmlAppState.h"
#include "app/PathText.h"
#include "platform/DocumentsFolder.h"

namespace nuvrel {

QUrl UserFolders::documentsUrl() const
{
    // With no app state instance, this returns an empty QUrl.
    const AppState *state = QmlAppState::instance();
    return state ? fileUrl(documentsFolder(state->services().locations)) : QUrl();
}

} // namespace nuvrel
