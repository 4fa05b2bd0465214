import { Ban, CalendarClock, CircleCheck, CircleX, Clock, Eye, MousePointerClick, Send, TriangleAlert, type LucideIcon } from "lucide-react";
import { eventLook, type EventIcon } from "./resendView";

const ICONS: Record<Exclude<EventIcon, null>, LucideIcon> = {
  check: CircleCheck,
  plane: Send,
  cross: CircleX,
  warning: TriangleAlert,
  eye: Eye,
  pointer: MousePointerClick,
  ban: Ban,
  clock: Clock,
  calendar: CalendarClock,
};

export function EventChip({ event }: { event: string }) {
  const look = eventLook(event);
  const Icon = look.icon ? ICONS[look.icon] : null;
  return (
    <span className="resend-chip" data-event={event} style={{ color: look.color, background: look.chip }}>
      {Icon && <Icon size={11} aria-hidden="true" />} {look.label}
    </span>
  );
}
