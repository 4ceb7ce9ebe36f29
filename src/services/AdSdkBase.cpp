/*
 * A back end that overrides LoadFields must call this one to keep the disableAd setting.
 */
#include "services/AdSdkBase.h"

#include "engine/core/Fields.h"

void AdSdkBase::LoadFields(engine::Fields& fields) {
    fields("disableAd", disableAd);
}
