/*
 * Picks the program's card reader. An installed reader wins; otherwise a reader built once by
 * createCardReader() is kept for the life of the process.
 */
#include "platform/cardreader.h"

#include "platform/simulatedcardreader.h"
#include "platform/vendorcardreader.h"

namespace {
CardReader *s_installed = nullptr;
} // namespace

CardReader &CardReader::current()
{
    if (s_installed)
        return *s_installed;
    // Built on the first call that finds no installed reader and never rebuilt, so a later change
    // of LANTING_CARD_SIM has no effect.
    static const std::unique_ptr<CardReader> workstation = createCardReader();
    return *workstation;
}

void CardReader::install(CardReader *reader)
{
    s_installed = reader;
}

std::unique_ptr<CardReader> createCardReader()
{
    const QString simulated = qEnvironmentVariable("LANTING_CARD_SIM");
    if (!simulated.isEmpty())
        return std::make_unique<SimulatedCardReader>(simulated);
    auto vendor = std::make_unique<VendorCardReader>(CardLibraryNames::fromEnvironment());
    if (vendor->isLoaded())
        return vendor;
    return std::make_unique<NoCardReader>();
}
