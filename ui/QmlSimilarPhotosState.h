#pragma once

#include "app/SimilarPhotosState.h"

#include <QtQml/qqml.h>

namespace nuvrel {

// SimilarPhotosState as QML sees it: reached through AppState, never built
// by QML. QML reads its phase as a SimilarPhotosPhase (QmlEnums.h).
struct QmlSimilarPhotosState
{
    Q_GADGET
    QML_FOREIGN(nuvrel::SimilarPhotosState)
    QML_NAMED_ELEMENT(SimilarPhotosState)
    QML_UNCREATABLE("Provided by AppState")
};

} // namespace nuvrel
