# Reads an iCalendar file with Python's icalendar and prints one line per event:
# UID|SUMMARY|DTSTART|RRULE|DESCRIPTION, then the number of events.
import sys
import icalendar

with open(sys.argv[1], 'rb') as f:
    calendar = icalendar.Calendar.from_ical(f.read())
events = [c for c in calendar.walk() if c.name == 'VEVENT']
for e in events:
    rrule = e.get('RRULE').to_ical().decode()
    print('|'.join([str(e.get('UID')), str(e.get('SUMMARY')),
                    e.decoded('DTSTART').isoformat(), rrule, str(e.get('DESCRIPTION', ''))]))
print(len(events))
