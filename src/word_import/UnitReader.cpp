#include "word_import/ImportContext.h"
#include "word_import/Readers.h"

void ReadUnit(ImportContext& ctx)
{
    Q_UNUSED(ctx);
}
