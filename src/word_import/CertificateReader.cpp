#include "word_import/ImportContext.h"
#include "word_import/Readers.h"

void ReadCertificate(ImportContext& ctx)
{
    Q_UNUSED(ctx);
}
