#pragma once

// The doors of the every-door test that are windows or whole runs: the editor's amount boxes, the legacy import's
// numbers and its number prompt, the exchange import's number and date fields and its number prompt, and the
// conditions over stored date texts.
// Each pair is a test function's data and body (the test class calls them).
namespace doors {

void editorAmountsData();
void editorAmounts();
void legacyNumbersData();
void legacyNumbers();
void exchangeNumbersData();
void exchangeNumbers();
void exchangeDatesData();
void exchangeDates();
void exchangeProjectNumbersData();
void exchangeProjectNumbers();
void legacyProjectNumbersData();
void legacyProjectNumbers();
void legacyProjectNumbersInTheFileData();
void legacyProjectNumbersInTheFile();
void storedDatesData();
void storedDates();
void legacyAmountsData();
void legacyAmounts();
void exchangeAmountsData();
void exchangeAmounts();
void inputMethodNumbersData();
void inputMethodNumbers();

} // namespace doors
