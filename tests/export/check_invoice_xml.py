"""Reads an XML invoice with Python's own parser and checks its shape and awkward texts."""
import sys
import xml.etree.ElementTree as ET

with open(sys.argv[1], "rb") as f:
    data = f.read()
assert data.startswith(b'<?xml version="1.0" encoding="UTF-8"?>\r\n'), data[:60]
data.decode("utf-8")  # raises when the bytes are not UTF-8
root = ET.fromstring(data)
assert root.tag == "Invoice", root.tag
assert [e.tag for e in root] == ["Buyer", "InvoiceDetail", "InvoiceDetail"], [e.tag for e in root]
assert root.findtext("Buyer/Name1") == "John Smith"
descriptions = [e.text for e in root.iter("ItemDescription")]
assert descriptions == ["3/4/2024 Fish & <chips>\tand\nmore", "3/5/2024 Review"], descriptions
assert [e.text for e in root.iter("InvoiceUnitPrice")] == ["$200.00", "$150.00"]
print("ok")
