#include "word_import/ImportContext.h"
#include "word_import/Readers.h"

void ReadRecommendOpinion(ImportContext& ctx)
{
    Q_UNUSED(ctx);
}

void ReadMaterialList(ImportContext& ctx)
{
    Q_UNUSED(ctx);
}
