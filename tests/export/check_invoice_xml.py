"""Reads an XML invoice with Python's own parser and checks its shape, its awkward texts and that
its prices are XML decimals that add up to the group's sub-total."""
import re
import sys
import xml.etree.ElementTree as ET
from decimal import Decimal

with open(sys.argv[1], "rb") as f:
    data = f.read()
assert data.startswith(b'<?xml version="1.0" encoding="UTF-8"?>\r\n'), data[:60]
data.decode("utf-8")  # raises when the bytes are not UTF-8
root = ET.fromstring(data)
assert root.tag == "Invoice", root.tag
assert [e.tag for e in root] == ["Buyer", "InvoiceDetail", "InvoiceDetail"], [e.tag for e in root]
assert root.findtext("Buyer/Name1") == "John Smith"
descriptions = [e.text for e in root.iter("ItemDescription")]
assert descriptions == ["2024-03-04 Fish & <chips>\tand\nmore", "2024-03-05 Review"], descriptions
prices = [e.text for e in root.iter("InvoiceUnitPrice")]
assert all(re.fullmatch(r"-?[0-9]+\.[0-9]+", p) for p in prices), prices
# 2 h and 1.5 h at 100 an hour.
assert sum(Decimal(p) for p in prices) == Decimal("350.00"), prices
print("ok")
