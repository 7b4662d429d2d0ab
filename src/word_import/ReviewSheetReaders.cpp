#include "word_import/ImportContext.h"
#include "word_import/Readers.h"

void ReadReviewSheet1(ImportContext& ctx)
{
    Q_UNUSED(ctx);
}

void ReadReviewSheet2(ImportContext& ctx)
{
    Q_UNUSED(ctx);
}
