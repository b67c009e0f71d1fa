"""A synthetic practice for the generators of the Notes and Organizer data sets (gen-notes,
gen-org): clients with their people, rates and distances, and calendar entries spread over
them, with the billing information the program reads. The same arguments always give the same
practice, whichever file format writes it.
"""

import datetime as dt
import random

FIRST = ["Ann", "Bo", "Carla", "Dev", "Erin", "Farid", "Gwen", "Hugo", "Ines", "Jun", "Kofi",
         "Lena", "Mateo", "Nia", "Omar", "Petra", "Quinn", "Rosa", "Sami", "Tara", "Uma",
         "Viktor", "Wen", "Yara", "Zeno"]
LAST = ["Abbott", "Brandt", "Costa", "Dunn", "Eklund", "Fischer", "Garcia", "Haas", "Ito",
        "Jensen", "Kowalski", "Lind", "Moreau", "Novak", "Okafor", "Park", "Quint", "Rossi",
        "Silva", "Tanaka", "Ulrich", "Varga", "Weber", "Young", "Zhou"]
TRADES = ["Logistics", "Health", "Retail", "Foods", "Energy", "Media", "Textiles", "Tools",
          "Farms", "Marine", "Software", "Print", "Builders", "Optics", "Travel"]
PLACES = ["North", "Harbor", "Summit", "River", "Granite", "Cedar", "Bay", "Lake", "Pine",
          "Meadow", "Atlas", "Beacon", "Crest", "Delta", "Echo"]
MEETINGS = ["Steering meeting", "Workshop", "Status call", "Interviews", "Site visit",
            "Review", "Planning session", "Training", "Presentation", "Follow-up call"]
TASKS = ["Write the report", "Prepare the workshop", "Draft the offer", "Update the plan",
         "Collect the figures", "Review the contract", "Send the minutes"]
CALLS = ["Quarter planning", "Quote questions", "Scheduling", "Invoice query", "Missed call"]
# Fixed-cost words without the letter h, which would make the number an hourly rate.
COSTS = ["parking", "train", "taxi", "lodging", "printing", "materials", "courier"]


class Client:
    def __init__(self, name, rate, miles):
        self.name, self.rate, self.miles = name, rate, miles
        self.people = []
        self.domain = name.lower().replace(" ", "") + ".example"


class Entry:
    """One calendar entry: kind is "appointment", "task" or "call"."""

    def __init__(self, **fields):
        self.repeats = []
        self.due = self.completed = None
        self.priority = 0
        self.__dict__.update(fields)


class Practice:
    def __init__(self, entries, contacts=None, clients=40, start="2026-09-01", days=122,
                 seed=1):
        if min(entries, clients, days) < 1:
            raise ValueError("counts must be at least 1")
        self.rng = random.Random(seed)
        self.count = entries
        self.start = dt.datetime.strptime(start, "%Y-%m-%d")
        self.days = days
        rng = self.rng
        self.clients = []
        used = set()
        for _ in range(clients):
            name = "%s %s" % (rng.choice(PLACES), rng.choice(TRADES))
            while name in used:
                name = "%s %s %d" % (rng.choice(PLACES), rng.choice(TRADES), len(used))
            used.add(name)
            self.clients.append(Client(name, rng.choice(range(60, 160, 5)),
                                       rng.randint(3, 90)))
        total = contacts if contacts is not None else max(20, entries // 50)
        for i in range(total):
            client = self.clients[i % len(self.clients)]
            person = "%s %s" % (rng.choice(FIRST), rng.choice(LAST))
            while person in client.people:
                person += " Jr."
            client.people.append(person)

    def person_details(self, client, n):
        """(given, family, e-mail, phone, street, postal code) of a client's n-th person."""
        person = client.people[n]
        given, family = person.split(" ", 1)
        return (given, family, "%s.%d@%s" % (given.lower(), n, client.domain),
                "+1 555 %04d" % self.rng.randint(0, 9999),
                "%d Main St" % self.rng.randint(1, 999), "03%03d" % self.rng.randint(0, 999))

    def billing(self, client):
        """(billing text, mileage in miles) of one entry; either may be None."""
        rng = self.rng
        roll = rng.random()
        miles = client.miles if rng.random() < 0.25 else None
        if roll < 0.65:
            return "%dh" % client.rate, miles
        if roll < 0.72:
            return "cost %d %s" % (rng.randint(8, 400), rng.choice(COSTS)), None
        if roll < 0.78:
            return "Flat fee %d" % (rng.randint(3, 30) * 100), miles
        if roll < 0.80:
            return "exclude", None
        return None, miles

    def entries(self):
        """The entries: 70 % appointments (some repeating weekly), 15 % tasks, 15 % calls."""
        rng = self.rng
        for i in range(self.count):
            client = rng.choice(self.clients)
            day = self.start + dt.timedelta(days=rng.randrange(self.days))
            begin = day.replace(hour=rng.randint(7, 17), minute=rng.choice((0, 15, 30, 45)))
            length = dt.timedelta(minutes=rng.choice((15, 30, 45, 60, 90, 120, 180, 240, 480)))
            people = client.people
            bill, miles = self.billing(client)
            roll = rng.random()
            if roll < 0.70:
                entry = Entry(kind="appointment", subject=rng.choice(MEETINGS), begin=begin,
                              end=begin + length)
                if rng.random() < 0.03:
                    entry.repeats = [begin + dt.timedelta(weeks=w)
                                     for w in range(rng.randint(2, 12))]
                entry.people = rng.sample(people, min(len(people), rng.randint(0, 3)))
            elif roll < 0.85:
                entry = Entry(kind="task", subject=rng.choice(TASKS), begin=day,
                              due=day + dt.timedelta(days=rng.randint(0, 14)),
                              priority=rng.choice((1, 2, 3)))
                if rng.random() < 0.6:
                    entry.completed = entry.due
                entry.end = entry.due
                entry.people = rng.sample(people, min(len(people), rng.randint(0, 2)))
            else:
                entry = Entry(kind="call", subject=rng.choice(CALLS), begin=begin,
                              end=begin + dt.timedelta(minutes=rng.choice((5, 10, 20, 30))),
                              direction=rng.choice(("Incoming", "Outgoing")))
                entry.people = rng.sample(people, min(len(people), 1))
            entry.number, entry.client, entry.bill, entry.miles = i, client, bill, miles
            yield entry
