#include "word_import/ImportContext.h"
#include "word_import/Readers.h"

void ReadContributor(ImportContext& ctx)
{
    Q_UNUSED(ctx);
}
