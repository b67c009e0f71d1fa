// libFuzzer target for the vCard reader: the input is read as a contacts file, and each card it
// gives becomes a contact of the store stand-in with every member looked at. The reader's
// reports are the expected outcome of bad input; a crash, a sanitizer finding or a hang is a
// fault. How to run it: bench/README.md.
#include "VBOLContactItem.h"
#include "VBOLItemMaker_p.h"
#include "VBVCardReader.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    VBVCardReader reader;
    reader.readData(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    volatile qint64 sum = reader.errors().size();
    for (const VBVCard &card : reader.cards()) {
        const std::shared_ptr<VBOLContactItem> item = VBOLItemMaker::Contact(card);
        const VBOLContactItem &contact = *item;
        sum = sum + contact.FullName().size() + contact.Email1Address().size() +
              contact.CompanyName().size() + contact.Department().size() +
              contact.OfficeLocation().size() + contact.BusinessTelephoneNumber().size() +
              contact.BusinessFaxNumber().size() + contact.MailingAddressStreet().size() +
              contact.MailingAddressPostOfficeBox().size() + contact.MailingAddressCity().size() +
              contact.MailingAddressState().size() + contact.MailingAddressPostalCode().size() +
              contact.MailingAddressCountry().size() + contact.Account().size() +
              contact.Subject().size() + contact.Body().size() + contact.Categories().size() +
              contact.BillingInformation().size() + contact.Mileage().size();
    }
    return 0;
}
